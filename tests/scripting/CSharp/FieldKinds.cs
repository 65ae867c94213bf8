// One public field of every kind, plus fields that must never be saved.
public class FieldKinds : Template
{
    public int int32Value = 5;
    public short int16Value = -1;
    public long int64Value = 0x1234567890L;
    public uint uint32Value = 3000000000u;
    public Vector3 vector3Value = new Vector3(1.0f, 2.0f, 3.0f);
    public float singleValue = 0.1f;
    public double doubleValue = 0.25;
    public bool boolValue = true;
    public string stringValue = "text ü";
    public string nullString;
    public char[] charsValue = new char[] { 'a' };
    public TextureAsset textureValue = new TextureAsset(77);
    public PrefabAsset prefabValue = new PrefabAsset(0);
    public Vector2 vector2Value = new Vector2(4.0f, 5.0f);
    public Vector4 vector4Value = new Vector4(6.0f, 7.0f, 8.0f, 9.0f);
    public System.Collections.Generic.List<int> listValue = new System.Collections.Generic.List<int>();
    public static int staticValue = 11;
    public const int constValue = 12;
    private int privateValue = 13;
    internal int internalValue = 14;

    public FieldKinds(uint entity) : base(entity) { }

    public int PrivateValue() { return privateValue + internalValue; }
}
